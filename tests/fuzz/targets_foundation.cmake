# Fuzz targets of the XML document class and the language file reader.
tervane_fuzz_target(xml_document_fuzz SEEDS xml
  SOURCES tests/fuzz/xml_document_fuzz.cpp
          app/xml/xml_document.cpp app/xml/xml_index.cpp
          app/xml/xml_entities.cpp app/xml/xml_encoding.cpp
          app/platform/file_io.cpp ui/framework/text.cpp)

# The same reader on texts of about 1 MB built by repeating parts of the input.
tervane_fuzz_target(xml_document_large_fuzz SEEDS xml_large
  SOURCES tests/fuzz/xml_document_large_fuzz.cpp
          app/xml/xml_document.cpp app/xml/xml_index.cpp
          app/xml/xml_entities.cpp app/xml/xml_encoding.cpp
          app/platform/file_io.cpp app/language/current_language.cpp ui/framework/text.cpp)

tervane_fuzz_target(language_ini_fuzz SEEDS language
  SOURCES tests/fuzz/language_ini_fuzz.cpp app/language/ini_reader.cpp ui/framework/text.cpp)
