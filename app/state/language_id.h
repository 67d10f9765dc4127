// The two program languages, by their Windows language ids: they name the language files and
// choose the legacy encoding of undeclared 8-bit XML files.
#pragma once

inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageChinese = 2052;
