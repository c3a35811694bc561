# The emulator: its receive path (datagram to the device's state change) and its configuration
# file. Both build the emulator's sources (instrumented) without its main().
file(GLOB QRX_FUZZ_APSIM_SOURCES ${PROJECT_SOURCE_DIR}/tools/apsim/*.cpp)
list(FILTER QRX_FUZZ_APSIM_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(qrx_fuzz_apsim STATIC ${QRX_FUZZ_APSIM_SOURCES})
find_package(nlohmann_json 3.10 REQUIRED)
target_link_libraries(qrx_fuzz_apsim PUBLIC qrx_codec qrx_options nlohmann_json::nlohmann_json)
target_include_directories(qrx_fuzz_apsim PUBLIC ${PROJECT_SOURCE_DIR}/tools/apsim)
target_compile_options(qrx_fuzz_apsim PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
  -fno-sanitize-recover=undefined)
qrx_add_fuzz_target(apsim_requests apsim_requests_fuzz.cpp LIBS qrx_fuzz_apsim)
qrx_add_fuzz_target(apsim_config apsim_config_fuzz.cpp LIBS qrx_fuzz_apsim)
