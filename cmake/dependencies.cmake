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
    hunspell:hunspell
    httplib:cpp-httplib
    icu:icu-uc
    icu_i18n:icu-i18n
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

# OpenBLAS as its OpenMP build, which Debian installs beside the default that its alternatives choose: its
# threads can be told to wait without spinning (sidecar/model/threads.h). The programs find it by their
# run path, which the bundle keeps when installed.
set(openblas_openmp /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/openblas-openmp)
add_library(openblas SHARED IMPORTED)
set_target_properties(openblas PROPERTIES
  IMPORTED_LOCATION ${openblas_openmp}/libopenblas.so
  INTERFACE_INCLUDE_DIRECTORIES /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/openblas-openmp)

# The model's products in 8-bit integers: Debian's oneDNN, whose threads are OpenMP's (gomp), as OpenBLAS's
# are.
find_library(dnnl_library dnnl REQUIRED)
add_library(dnnl SHARED IMPORTED)
set_target_properties(dnnl PROPERTIES IMPORTED_LOCATION ${dnnl_library})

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

# Telephone numbers. Debian's libphonenumber-dev wants Boost 1.74, which cannot be installed beside
# libboost1.81-dev, so the library itself is installed (packages.txt) and the headers are taken from the
# development package: fetched with apt-get download, checked against their pinned SHA-256 and unpacked
# under build/downloads, like the npm tarballs.
set(phonenumber_package libphonenumber-dev=8.12.57+ds-3)
set(phonenumber_hash 4590a03f2589dfba79a4fef302ab424be90663839ab7ac01674302e1b4579a69)
set(phonenumber_folder ${QUELMOR_DOWNLOADS}/phonenumber)
if(NOT EXISTS ${phonenumber_folder}/${phonenumber_hash})
  message(STATUS "Fetching ${phonenumber_package}")
  set(scratch ${phonenumber_folder}.partial)
  file(REMOVE_RECURSE ${phonenumber_folder} ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(COMMAND apt-get download -q ${phonenumber_package}
                  WORKING_DIRECTORY ${scratch} OUTPUT_QUIET ERROR_VARIABLE failure RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "apt-get could not fetch ${phonenumber_package} (after apt-get update it may): ${failure}")
  endif()
  file(GLOB package ${scratch}/*.deb)
  file(SHA256 ${package} hash)
  if(NOT hash STREQUAL phonenumber_hash)
    message(FATAL_ERROR "${phonenumber_package} does not have its pinned SHA-256; it has ${hash}")
  endif()
  execute_process(COMMAND dpkg-deb -x ${package} ${scratch}/unpacked COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${scratch}/unpacked/usr/include ${phonenumber_folder})
  file(TOUCH ${phonenumber_folder}/${phonenumber_hash})
  file(REMOVE_RECURSE ${scratch})
endif()
pkg_check_modules(protobuf QUIET REQUIRED IMPORTED_TARGET protobuf)
find_library(phonenumber_library NAMES libphonenumber.so.8 REQUIRED)
add_library(phonenumber INTERFACE)
target_include_directories(phonenumber SYSTEM INTERFACE ${phonenumber_folder})
target_link_libraries(phonenumber INTERFACE ${phonenumber_library} PkgConfig::protobuf)
