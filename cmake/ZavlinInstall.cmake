# cmake --install: the headers under include/zavlin/, the libraries, a CMake package
# (find_package(Zavlin) gives Zavlin::zavlin and Zavlin::virtual_console) and a pkg-config file
# for the native flavour.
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

if(TARGET zavlin)
  get_property(ZAVLIN_PC_SYSTEM_LIBS TARGET zavlin PROPERTY INTERFACE_LINK_LIBRARIES)
  set(ZAVLIN_PC_LIBS "")
  foreach(lib IN LISTS ZAVLIN_PC_SYSTEM_LIBS)
    if(lib STREQUAL "Threads::Threads")
      string(APPEND ZAVLIN_PC_LIBS " -pthread")
    elseif(NOT lib MATCHES "::")
      string(APPEND ZAVLIN_PC_LIBS " -l${lib}")
    endif()
  endforeach()
  # The prefix relative to the .pc file's own folder, so the installed tree can move.
  file(RELATIVE_PATH ZAVLIN_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" ZAVLIN_PC_UP "${ZAVLIN_PC_UP}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zavlin.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zavlin.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zavlin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
