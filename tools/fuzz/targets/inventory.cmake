# The inventory of qrxctl apply (QtCore): a JSON or CSV text through the reader and every check of
# its entries. It needs the wizard's rule functions, so the core library's sources are built here
# too (instrumented, without the widgets).
find_package(Qt6 6.4 QUIET COMPONENTS Core Network)
if(Qt6Core_FOUND AND Qt6Network_FOUND)
  file(GLOB QRX_FUZZ_CORE_SOURCES
    ${PROJECT_SOURCE_DIR}/src/platform/core/*.cpp
    ${PROJECT_SOURCE_DIR}/src/app/*.cpp
    ${PROJECT_SOURCE_DIR}/src/protocol/*.cpp)
  add_library(qrx_fuzz_core STATIC ${QRX_FUZZ_CORE_SOURCES}
    ${PROJECT_SOURCE_DIR}/tools/qrxctl/options.cpp ${PROJECT_SOURCE_DIR}/tools/qrxctl/inventory.cpp)
  set_target_properties(qrx_fuzz_core PROPERTIES AUTOMOC ON)
  target_include_directories(qrx_fuzz_core PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools/qrxctl)
  target_link_libraries(qrx_fuzz_core PUBLIC qrx_options qrx_codec Qt6::Core Qt6::Network)
  target_compile_options(qrx_fuzz_core PRIVATE -fPIC -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  qrx_add_fuzz_target(inventory inventory_fuzz.cpp LIBS qrx_fuzz_core)
  target_compile_options(fuzz_inventory PRIVATE -fPIC)
endif()
