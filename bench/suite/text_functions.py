import sys
n = int(sys.argv[1])
words = "alpha bravo charl delta echoo"
text = ""
count = 0
for i in range(1, n + 1):
    start = (i % 5) * 6
    word = words[start:start + 5].upper()
    text = text + word[0:1]
    if word > "C":
        count = count + word.find("A") + 1
print(count + len(text))
