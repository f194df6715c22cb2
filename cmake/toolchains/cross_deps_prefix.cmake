# Shared by the cross toolchain files: where scripts/cross_deps.sh installed the libraries, and
# pkg-config pointed there alone, so no host .pc file leaks into a cross build.
if(NOT KVONDACI_DEPS_PREFIX AND DEFINED ENV{KVONDACI_DEPS_PREFIX})
  set(KVONDACI_DEPS_PREFIX "$ENV{KVONDACI_DEPS_PREFIX}")
endif()
if(NOT KVONDACI_DEPS_PREFIX)
  message(FATAL_ERROR "Set KVONDACI_DEPS_PREFIX (-D or environment) to the prefix that "
                      "scripts/cross_deps.sh prints on its last line")
endif()
if(NOT EXISTS "${KVONDACI_DEPS_PREFIX}/lib/pkgconfig")
  message(FATAL_ERROR "KVONDACI_DEPS_PREFIX=${KVONDACI_DEPS_PREFIX} has no lib/pkgconfig: "
                      "run scripts/cross_deps.sh first")
endif()
set(KVONDACI_DEPS_PREFIX "${KVONDACI_DEPS_PREFIX}" CACHE PATH "Prefix of the cross-built libraries")
# try_compile projects read this file again; they see the prefix through the environment.
set(ENV{KVONDACI_DEPS_PREFIX} "${KVONDACI_DEPS_PREFIX}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVONDACI_DEPS_PREFIX)

set(ENV{PKG_CONFIG_LIBDIR} "${KVONDACI_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
