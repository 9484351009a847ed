# Shared compile settings for our own code.
add_library(vx_options INTERFACE)
target_compile_options(vx_options INTERFACE -Wall -Wextra)
# GCC 12 reports false -Wrestrict overlaps inside libstdc++'s std::string concatenation at -O2
# (GCC bug 105329); the warning points into the standard headers, not at our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vx_options INTERFACE -Wno-restrict)
endif()
# Headers written by the build (bundle sizes).
target_include_directories(vx_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
if(VX_SANITIZE)
  target_compile_options(vx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vx_options INTERFACE -fsanitize=address,undefined)
endif()

# vx_add_layer(<target> DIRS <dir>... [SEES <folder>...] [EXCLUDE <regex>] [DEPS <target>...])
# One static library per layer, made of every .cpp under the given folders,
# so that adding a file never means editing a shared CMake list.
# SEES names the folders of src/ whose headers the layer's code may include: its own and
# those of the layers below it. They are linked into a folder of the build of their own
# (layers/<target>/), which is the layer's only include root, so that a header of a layer
# above is not found and a wrong include stops the build.
function(vx_add_layer name)
  cmake_parse_arguments(L "" "EXCLUDE" "DIRS;SEES;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vx_options ${L_DEPS})
  if(L_SEES)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS L_SEES)
      if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
      endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
  endif()
endfunction()

# vx_add_test_suite(<target> DIR <dir> DEPS <target>...)
# One GoogleTest executable per layer, every .cpp under the folder.
function(vx_add_test_suite name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE vx_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data" VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    # One value per property: a list here would be split into separate properties.
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
