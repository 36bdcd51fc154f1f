# Read by cpack. A package of the portable build would keep its settings
# beside /usr/bin/calculadora, where users cannot write.
if(NOT CPACK_CALC_USER_SETTINGS)
    message(FATAL_ERROR "the package needs a build with -DCALC_USER_SETTINGS=ON "
                        "(bash scripts/setup.sh package)")
endif()
