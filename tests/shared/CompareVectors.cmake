# Regenerates the cipher vectors with the peer and compares them with the
# committed file.
find_program(PYTHON3 python3 REQUIRED)
execute_process(COMMAND ${PYTHON3} ${PEER} vectors OUTPUT_VARIABLE fresh RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the peer could not make vectors")
endif()
file(READ ${VECTORS} committed)
if(NOT fresh STREQUAL committed)
  message(FATAL_ERROR "tests/fixtures/shared/cipher_vectors.txt differs from the peer's output; regenerate it")
endif()
