# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for
# std::thread). The libraries built by scripts/windows/deps.sh are found under
# RK77_WIN64_DEPS (default out/win64-deps of the checkout), the mingw runtime's own
# (zlib among them) under /usr/x86_64-w64-mingw32.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

if(NOT RK77_WIN64_DEPS)
  if(DEFINED ENV{RK77_WIN64_DEPS})
    set(RK77_WIN64_DEPS $ENV{RK77_WIN64_DEPS})
  else()
    get_filename_component(RK77_WIN64_DEPS ${CMAKE_CURRENT_LIST_DIR}/../out/win64-deps ABSOLUTE)
  endif()
endif()
set(RK77_WIN64_DEPS ${RK77_WIN64_DEPS} CACHE PATH "Prefix of the cross-built libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RK77_WIN64_DEPS)

set(CMAKE_FIND_ROOT_PATH ${RK77_WIN64_DEPS} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cross-built libraries' files, with their static link lines.
set(ENV{PKG_CONFIG_LIBDIR} "${RK77_WIN64_DEPS}/lib/pkgconfig:/usr/${triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

set(ZLIB_USE_STATIC_LIBS ON)

# Everything static, the compiler's runtime too: the programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
