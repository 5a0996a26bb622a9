# Libraries of the browser build. The header-only ones are Debian's own packages,
# reached through a staged folder that links each library's headers alone (never
# /usr/include as a whole, whose system headers are the desktop's). SDL2 is built for
# WebAssembly from Debian's libsdl2 source package by tools/web.sh into
# BRINDLE_WEB_DEPS/sdl2. Nothing is downloaded at build time.
set(BRINDLE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Staged libraries of the browser build")
set(stage ${BRINDLE_WEB_DEPS}/include)
file(MAKE_DIRECTORY ${stage})
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the Debian package that provides it (tools/setup.sh does)")
  endif()
  if(NOT EXISTS ${stage}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${stage}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(web_glm INTERFACE)
target_include_directories(web_glm SYSTEM INTERFACE ${stage})
add_library(glm::glm ALIAS web_glm)
add_library(web_json INTERFACE)
target_include_directories(web_json SYSTEM INTERFACE ${stage})
add_library(nlohmann_json::nlohmann_json ALIAS web_json)
add_library(web_cli11 INTERFACE)
target_include_directories(web_cli11 SYSTEM INTERFACE ${stage})
add_library(CLI11::CLI11 ALIAS web_cli11)
add_library(web_stb INTERFACE)
target_include_directories(web_stb SYSTEM INTERFACE ${stage} ${stage}/stb)
add_library(stb::stb ALIAS web_stb)

set(sdl ${BRINDLE_WEB_DEPS}/sdl2)
if(NOT EXISTS ${sdl}/lib/libSDL2.a)
  message(FATAL_ERROR "SDL2 for WebAssembly is not built at ${sdl}: run tools/web.sh (./run.sh --web does)")
endif()
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION ${sdl}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${sdl}/include)
# What emscripten's own SDL2 port would add to the link (the names start with $,
# which no build tool passes on untouched, hence the list in a file).
target_link_options(SDL2::SDL2 INTERFACE
  "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json")

# The libc++ of this emscripten is older than the desktop's: every translation unit
# sees the small compatibility header first, and exceptions are real (the JSON and
# command-line parsers report errors by throwing).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
