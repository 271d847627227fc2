# cmake --install: the headers under include/zavlin/, the libraries, a CMake package
# (find_package(Zavlin) gives Zavlin::zavlin and Zavlin::virtual_console, and with COMPONENTS
# testing Zavlin::testing) and a pkg-config file for each of them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(roots GLOBAL PROPERTY ZAVLIN_INCLUDE_ROOTS)
foreach(root IN LISTS roots)
  install(DIRECTORY ${root}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
endforeach()

get_property(flavours GLOBAL PROPERTY ZAVLIN_FLAVOURS)
foreach(flavour IN LISTS flavours)
  get_property(own_root TARGET ${flavour} PROPERTY ZAVLIN_OWN_INCLUDE_ROOT)
  if(own_root)
    install(DIRECTORY ${own_root}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${flavour}
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()
# The testing kit beside the flavours: Zavlin::testing, headers under include/zavlin/testing/.
if(TARGET zavlin-testing)
  list(APPEND flavours zavlin-testing)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/testing/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
          FILES_MATCHING PATTERN "*.h")
endif()
install(TARGETS ${flavours} EXPORT ZavlinTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(ZAVLIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zavlin)
install(EXPORT ZavlinTargets NAMESPACE Zavlin:: DESTINATION ${ZAVLIN_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZavlinConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/ZavlinConfig.cmake
                              INSTALL_DESTINATION ${ZAVLIN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZavlinConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZavlinConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ZavlinConfigVersion.cmake
        DESTINATION ${ZAVLIN_CMAKE_DIR})

# One pkg-config file a library: its own archive, the system libraries it needs, and the
# packages it builds on. The prefix is relative to the .pc file's own folder, so the installed
# tree can move.
file(RELATIVE_PATH ZAVLIN_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ZAVLIN_PC_UP "${ZAVLIN_PC_UP}")
function(zavlin_pkg_config target description requires)
  get_property(system_libs TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES)
  set(ZAVLIN_PC_LIBS "")
  foreach(lib IN LISTS system_libs)
    if(lib STREQUAL "Threads::Threads")
      string(APPEND ZAVLIN_PC_LIBS " -pthread")
    elseif(NOT lib MATCHES "::" AND NOT TARGET ${lib})
      string(APPEND ZAVLIN_PC_LIBS " -l${lib}")
    endif()
  endforeach()
  set(ZAVLIN_PC_NAME ${target})
  set(ZAVLIN_PC_DESCRIPTION "${description}")
  set(ZAVLIN_PC_REQUIRES "${requires}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zavlin.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

if(TARGET zavlin)
  zavlin_pkg_config(zavlin "${PROJECT_DESCRIPTION} (native console backend)" "")
endif()
zavlin_pkg_config(zavlin-virtual-console "${PROJECT_DESCRIPTION} (in-memory console, for tests)" "")
if(TARGET zavlin-testing)
  zavlin_pkg_config(zavlin-testing "${PROJECT_DESCRIPTION}: the testing kit"
                    "zavlin-virtual-console = ${PROJECT_VERSION}")
endif()
