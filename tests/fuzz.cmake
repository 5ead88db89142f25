# The libFuzzer targets, built only with PICTRANS_FUZZ (clang): `make fuzz`.
# Everything they link is built with ASan, UBSan and the fuzzer's coverage.
function(pictrans_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE ${F_DEFINES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
endfunction()

add_custom_target(fuzzers)
pictrans_add_fuzzer(jpegsize_fuzzer
  SOURCES pictrans/jpegsize_fuzzer.cpp ${CMAKE_SOURCE_DIR}/pictrans/pdfproc_jpegsize.cpp
  LIBS winport)
target_include_directories(jpegsize_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})
pictrans_add_fuzzer(heifsize_fuzzer SOURCES platform/cximage/heifsize_fuzzer.cpp LIBS cximage)
pictrans_add_fuzzer(cmdline_fuzzer SOURCES platform/cmdline_fuzzer.cpp LIBS winport)
find_package(ZLIB REQUIRED)
pictrans_add_fuzzer(picturestructure_fuzzer
  SOURCES pictrans/picturestructure_fuzzer.cpp ${CMAKE_SOURCE_DIR}/pictrans/picturestructure.cpp
  LIBS winport ZLIB::ZLIB)
target_include_directories(picturestructure_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})

# One kit loading target per format the kit decodes itself or through a
# library (name and format number), and one that detects the format.
set(KIT_FUZZ_FORMATS any:0 bmp:1 gif:2 jpg:3 png:4 ico:5 tif:6 tga:7 pcx:8 wbmp:9 jp2:11 jpc:12
  pgx:13 pnm:14 ras:15 mng:17 psd:20)
foreach(entry ${KIT_FUZZ_FORMATS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 format)
  list(GET parts 1 number)
  pictrans_add_fuzzer(kitload_${format}_fuzzer
    SOURCES platform/cximage/load_fuzzer.cpp LIBS cximage DEFINES KIT_FORMAT=${number})
endforeach()
