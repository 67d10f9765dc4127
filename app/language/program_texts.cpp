// Language texts with a value put in.
#include "language/program_texts.h"

#include "language/language_text.h"

std::string TextWith(int number, const std::string& value) {
  return FillText(LoadText(kTextSection, number), {value});
}
