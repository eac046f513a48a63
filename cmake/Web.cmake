# The web build (configured with emcmake): the C libraries are the ones scripts/web/libs.sh built
# for WebAssembly into its cache folder, CR_WEB_PREFIX; the header-only libraries are the machine's
# own, under /usr/include, searched after the toolchain's headers (searched before them, the
# machine's C headers would replace the toolchain's). There are no threads in the page.
set(CR_WEB_PREFIX "" CACHE PATH "Folder of the WebAssembly libraries (the last line of scripts/web/libs.sh)")
if(NOT CR_WEB_PREFIX OR NOT EXISTS "${CR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "CR_WEB_PREFIX must name the folder scripts/web/libs.sh printed (got '${CR_WEB_PREFIX}')")
endif()

function(cr_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${CR_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${CR_WEB_PREFIX}/include;${CR_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
cr_web_library(SQLite::SQLite3 libsqlite3.a)
cr_web_library(SDL2::SDL2 libSDL2.a)
cr_web_library(cr_web_freetype libfreetype.a)
cr_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a cr_web_freetype SDL2::SDL2)
cr_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)

add_library(cr_web_system_headers INTERFACE)
target_compile_options(cr_web_system_headers INTERFACE -idirafter /usr/include)
foreach(target nlohmann_json::nlohmann_json fmt::fmt CLI11::CLI11 glm::glm Threads::Threads)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES cr_web_system_headers)
endforeach()
set_property(TARGET fmt::fmt APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

# Exceptions are caught in the game (a throwing handler is logged and the frame goes on): the
# toolchain's default is to ignore them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Clang 14 flags the coroutine names it finds in std::experimental (libc++ 13 has no other), a
# component's Start(clip, volume) beside Component::Start() (the desktop's compiler does not, in
# -Wall), and the $0 of the page's inline JavaScript; the top file adds these after its warnings.
set(CR_WEB_QUIET -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual
  -Wno-dollar-in-identifier-extension -Wno-unknown-attributes)
