local function vowels(text)
  local count = 0
  for k = 1, #text do
    if string.find("aeiou", string.sub(text, k, k), 1, true) then
      count = count + 1
    end
  end
  return count
end

local n = tonumber(arg[1])
local total = 0
for i = 1, n do
  local k = i % 5 + 1
  total = total + vowels("programming language " .. string.sub("abcde", k, k))
end
print(total)
