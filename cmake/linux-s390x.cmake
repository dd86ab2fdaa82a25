# Linux on IBM Z (s390x), a big-endian machine: the suite there shows that
# word-sized reads of the input give the same results in either byte order.
# Tested under qemu-s390x.
set(CROSS_PROCESSOR s390x)
set(CROSS_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
