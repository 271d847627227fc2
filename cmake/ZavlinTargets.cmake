# Helpers for Zavlin's own targets.

# Warnings on a target of Zavlin's own (never on consumers' targets or third-party code).
function(zavlin_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
    if(ZAVLIN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(ZAVLIN_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
    endif()
  endif()
endfunction()

# One layer of the toolkit: an object library with its own public include root
# (<dir>/include/zavlin/<layer>/...), linking only the layers given after DEPENDS.
function(zavlin_add_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(${target} OBJECT ${arg_SOURCES})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
  zavlin_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY ZAVLIN_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY ZAVLIN_INCLUDE_ROOTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
endfunction()

# A library a program links: every layer's objects and one backend's, in one archive, so that
# the link order of toolkit and backend never matters. `export_name` is the name under Zavlin::.
# A backend lists the system libraries it needs in its ZAVLIN_SYSTEM_LIBS property. INTERNAL
# marks a flavour of the project's own programs (the benchmarks'), which is not installed.
function(zavlin_add_flavour target backend export_name)
  cmake_parse_arguments(PARSE_ARGV 3 arg "INTERNAL" "" "")
  get_property(layers GLOBAL PROPERTY ZAVLIN_LAYERS)
  get_property(roots GLOBAL PROPERTY ZAVLIN_INCLUDE_ROOTS)
  get_property(backend_parts TARGET ${backend} PROPERTY ZAVLIN_PARTS)
  add_library(${target} STATIC)
  foreach(part IN LISTS layers backend_parts ITEMS ${backend})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
    add_dependencies(${target} ${part})
  endforeach()
  foreach(root IN LISTS roots)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endforeach()
  target_include_directories(${target} PUBLIC $<INSTALL_INTERFACE:include>)
  # A backend's own headers: for this flavour only, installed in a folder of their own.
  get_property(own_root TARGET ${backend} PROPERTY ZAVLIN_OWN_INCLUDE_ROOT)
  if(own_root)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${own_root}>
                                                $<INSTALL_INTERFACE:include/${target}>)
    set_property(TARGET ${target} PROPERTY ZAVLIN_OWN_INCLUDE_ROOT ${own_root})
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  get_property(system_libs TARGET ${backend} PROPERTY ZAVLIN_SYSTEM_LIBS)
  target_link_libraries(${target} PUBLIC Threads::Threads ${system_libs})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name} LINKER_LANGUAGE CXX)
  add_library(Zavlin::${export_name} ALIAS ${target})
  if(NOT arg_INTERNAL)
    set_property(GLOBAL APPEND PROPERTY ZAVLIN_FLAVOURS ${target})
  endif()
endfunction()
