# Writes OUTPUT: a C++ source with the word lists ENGLISH and CHINESE as string constants.
file(READ ${ENGLISH} english)
file(READ ${CHINESE} chinese)
file(WRITE ${OUTPUT}
    "// Made from the vocabulary files by embed-vocabulary.cmake.\n"
    "extern const char kEnglishVocabulary[];\n"
    "extern const char kChineseVocabulary[];\n"
    "const char kEnglishVocabulary[] = R\"words(${english})words\";\n"
    "const char kChineseVocabulary[] = R\"words(${chinese})words\";\n")
