# ICU for the native build, as the target solmea_icu. Where the system has
# ICU's static libraries, the game links in only the parts of ICU it calls,
# with its data cut down to the items web/icu-data.txt lists and every
# locale's own formats (cmake/icu-package.sh): the shared libraries cost
# over 5 MB of resident pages for their relocations and a 30 MB data
# library. Else the shared libraries and the full data.
option(SOLMEA_STATIC_ICU "Link ICU statically with its data cut to what the game opens" ON)

pkg_get_variable(solmea_icu_libdir icu-uc libdir)
set(solmea_icu_archives "${solmea_icu_libdir}/libicui18n.a" "${solmea_icu_libdir}/libicuuc.a")
set(solmea_icu_data_archive "${solmea_icu_libdir}/libicudata.a")
add_library(solmea_icu INTERFACE)
if(NOT SOLMEA_STATIC_ICU OR NOT EXISTS "${solmea_icu_data_archive}")
  target_link_libraries(solmea_icu INTERFACE PkgConfig::ICU)
  return()
endif()
foreach(archive IN LISTS solmea_icu_archives)
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "SOLMEA_STATIC_ICU: ${archive} is missing (Debian: libicu-dev)")
  endif()
endforeach()

# The package's name ("icudt72l") is its object's in the archive; the data
# library's entry point is named after it.
execute_process(COMMAND ar t "${solmea_icu_data_archive}" OUTPUT_VARIABLE solmea_icu_member
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "_dat\\.o.*$" "" solmea_icu_name "${solmea_icu_member}")
set(solmea_icu_source "${CMAKE_BINARY_DIR}/icu-data/${solmea_icu_name}_dat.c")
add_custom_command(
  OUTPUT "${solmea_icu_source}"
  COMMAND bash "${CMAKE_SOURCE_DIR}/cmake/icu-package.sh" "${solmea_icu_data_archive}"
          "${CMAKE_SOURCE_DIR}/web/icu-data.txt" "${CMAKE_BINARY_DIR}/icu-data"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/icu-package.sh" "${CMAKE_SOURCE_DIR}/web/icu-data.sh"
          "${CMAKE_SOURCE_DIR}/web/icu-tables.awk"
          "${CMAKE_SOURCE_DIR}/web/icu-data.txt" "${solmea_icu_data_archive}"
  COMMENT "Cutting ICU's data down to what the game opens")
enable_language(C)
add_library(solmea_icu_data STATIC "${solmea_icu_source}")
target_include_directories(solmea_icu_data PRIVATE ${ICU_INCLUDE_DIRS})

find_package(Threads REQUIRED)
target_include_directories(solmea_icu INTERFACE ${ICU_INCLUDE_DIRS})
# In the order the linker resolves them: i18n calls common, common opens the data.
target_link_libraries(solmea_icu INTERFACE ${solmea_icu_archives} solmea_icu_data
                      ${CMAKE_DL_LIBS} Threads::Threads m)
