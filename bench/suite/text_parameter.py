import sys


def vowels(text):
    count = 0
    for k in range(len(text)):
        if text[k] in "aeiou":
            count = count + 1
    return count


n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    k = i % 5
    total = total + vowels("programming language " + "abcde"[k:k + 1])
print(total)
