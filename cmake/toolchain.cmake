# How everything is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# WebKitGTK loads the system's SQLite into our process; none of our symbols may stand in for its own.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)

foreach(language C CXX)
  set(CMAKE_${language}_FLAGS_RELEASE "-O2 -DNDEBUG -D_FORTIFY_SOURCE=2")
  set(CMAKE_${language}_FLAGS_DEBUG "-O0 -g1")
endforeach()
add_compile_options(-pthread -fstack-protector-strong)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(-pthread -fuse-ld=mold LINKER:--as-needed LINKER:-z,relro,-z,now,-z,noexecstack)
# When the code ends in the last bytes of a page, mold 1.10 starts the read-only range in a page that is not
# mapped, and the program does not load. Starting data on a page of its own avoids that.
add_link_options(LINKER:-z,separate-code)

# Designated initializers leave members out on purpose. The last five misfire inside g++ 12's own
# std::string and std::optional.
set(QUELMOR_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Werror -Wno-missing-field-initializers
                     -Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overread -Wno-stringop-overflow -Wno-array-bounds)

set(QUELMOR_SANITIZERS "" CACHE STRING "The value of -fsanitize, if any")
if(QUELMOR_SANITIZERS)
  add_compile_options(-fsanitize=${QUELMOR_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # As a position-independent program, each test would begin by relocating millions of the checks' records.
  add_link_options(-fsanitize=${QUELMOR_SANITIZERS} -no-pie)
endif()

# The fuzzers of tests/fuzz. g++ marks every branch and comparison of the code for libFuzzer, which comes
# with clang: clang 14 itself cannot compile the tree against g++ 12's standard library.
option(QUELMOR_FUZZERS "Build the fuzzers of tests/fuzz" OFF)
if(QUELMOR_FUZZERS)
  add_compile_options(-fsanitize-coverage=trace-pc,trace-cmp)
  add_library(fuzz_counters STATIC ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/support/counters.cpp)
  target_compile_options(fuzz_counters PRIVATE -fno-sanitize-coverage=trace-pc,trace-cmp)
  link_libraries(fuzz_counters)
endif()

# With paths relative to the checkout, all checkouts on a machine share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  foreach(language C CXX)
    set(CMAKE_${language}_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
  endforeach()
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>)
endif()
