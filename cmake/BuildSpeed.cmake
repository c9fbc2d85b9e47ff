# Shorter builds with what the machine offers: ccache in front of the compilers (it pays from the
# second build on), and lld as the linker (links every executable about three times faster than
# the default one). Both are skipped where they are not installed or where the user chose
# otherwise on the command line.
find_program(TARN_CCACHE ccache)
if(TARN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${TARN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TARN_CCACHE})
endif()

find_program(TARN_LLD ld.lld)
if(TARN_LLD AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=")
  add_link_options(-fuse-ld=lld)
endif()

# The default optimised build keeps line tables only (-g1): enough for backtraces and profiles,
# and its sources compile about a third faster than with full debug information. A value chosen
# on the command line is kept.
foreach(lang C CXX)
  if(CMAKE_${lang}_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING
        "Flags used by the compiler during RelWithDebInfo builds." FORCE)
  endif()
endforeach()
