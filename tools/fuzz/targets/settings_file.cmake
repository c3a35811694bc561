# The settings file reader (QtCore only): a whole read of a file and every typed lookup.
find_package(Qt6 6.4 QUIET COMPONENTS Core)
if(Qt6Core_FOUND)
  qrx_add_fuzz_target(settings_file settings_file_fuzz.cpp ${PROJECT_SOURCE_DIR}/src/platform/core/inireader.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/core/codepage.cpp
    LIBS qrx_options Qt6::Core)
  target_include_directories(fuzz_settings_file PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(fuzz_settings_file PRIVATE -fPIC)
endif()
