local n = tonumber(arg[1])
local words = "alpha bravo charl delta echoo"
local text = ""
local count = 0
for i = 1, n do
  local start = (i % 5) * 6 + 1
  local word = string.upper(string.sub(words, start, start + 4))
  text = text .. string.sub(word, 1, 1)
  if word > "C" then
    count = count + (string.find(word, "A", 1, true) or 0)
  end
end
print(count + #text)
