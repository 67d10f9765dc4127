// Language texts with a value put in.
#include "shell/shell_texts.h"

#include "language/language_text.h"

std::string TextWith(int number, const std::string& value) {
  std::string text = LoadText(kTextSection, number);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}
