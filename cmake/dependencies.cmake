# The libraries that the project calls. A Debian library is linked as PkgConfig::<its name here>.

find_package(PkgConfig REQUIRED)
foreach(library
    argon2:libargon2
    brotli:libbrotlidec
    crypto:libcrypto
    curl:libcurl
    expat:expat
    gmime:gmime-3.0
    html:libxml-2.0
    httplib:cpp-httplib
    icu:icu-uc
    leptonica:lept
    pango:pangocairo
    pcre2:libpcre2-8
    poppler:poppler
    qpdf:libqpdf
    sodium:libsodium
    webkit:webkit2gtk-4.1
    zip:libzip)
  string(REPLACE ":" ";" library ${library})
  list(POP_FRONT library name module)
  pkg_check_modules(${name} QUIET REQUIRED IMPORTED_TARGET ${module})
endforeach()

find_package(GTest CONFIG REQUIRED)
find_package(benchmark CONFIG REQUIRED)

quelmor_download(sqlcipher)
set(amalgamation ${QUELMOR_DOWNLOADS}/sqlcipher/deps/sqlcipher-amalgamation)
add_library(sqlcipher STATIC ${amalgamation}/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${amalgamation})
target_link_libraries(sqlcipher PRIVATE PkgConfig::crypto m)
# Signed integers wrap: the stemmer of the search index shifts a word's letters through an int's bits.
target_compile_options(sqlcipher PRIVATE -w -fwrapv $<$<BOOL:${QUELMOR_FUZZERS}>:-fno-sanitize-coverage=trace-pc,trace-cmp>)
target_compile_definitions(sqlcipher PUBLIC SQLITE_HAS_CODEC PRIVATE
  HAVE_STDINT_H
  SQLCIPHER_CRYPTO_OPENSSL
  SQLCIPHER_OMIT_LOG # or a wrong passphrase prints to standard error
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_ENABLE_FTS5
  SQLITE_EXTRA_INIT=sqlcipher_extra_init
  SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_TEMP_STORE=3) # temporary tables are not encrypted, so they stay in memory

quelmor_download(pdfium)
file(COPY ${QUELMOR_DOWNLOADS}/pdfium/libpdfium.so DESTINATION ${PROJECT_BINARY_DIR}/Resources/pdfium)
