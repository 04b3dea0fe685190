# The Khronos glTF-Validator in ctest: every glTF file the project ships or its programs write
# is checked by the reference validator, not by our own reader. The npm package is pinned and
# installed into the build tree by the test GltfValidator.Install (never globally); Node.js and
# npm come from Debian (scripts/setup). See tests/gltf/gltf_validator.sh for when it skips.
set(SLICERUN_GLTF_VALIDATOR_VERSION 2.0.0-dev.3.10)
set(SLICERUN_GLTF_VALIDATOR_DIR ${PROJECT_BINARY_DIR}/tools/gltf-validator)
set(SLICERUN_GLTF_VALIDATOR_SCRIPT ${PROJECT_SOURCE_DIR}/tests/gltf/gltf_validator.sh)

# slicerun_gltf_validator_install(): the test that installs the validator (fixture gltf_validator).
function(slicerun_gltf_validator_install)
  add_test(NAME GltfValidator.Install
           COMMAND ${SLICERUN_GLTF_VALIDATOR_SCRIPT} install ${SLICERUN_GLTF_VALIDATOR_DIR}
                   ${SLICERUN_GLTF_VALIDATOR_VERSION})
  set_tests_properties(GltfValidator.Install PROPERTIES FIXTURES_SETUP gltf_validator SKIP_RETURN_CODE 77)
endfunction()

# slicerun_validate_gltf(NAME PATTERN... [REQUIRES FIXTURE...]): the test GltfValidator.NAME runs
# the validator over every file matching the glob patterns, expanded when the test runs (so they
# may name files that other tests write: list those tests' fixtures after REQUIRES; ** matches
# any depth). Patterns that match no file at all fail; zero errors pass, warnings are listed in
# the output.
function(slicerun_validate_gltf name)
  cmake_parse_arguments(ARG "" "" "REQUIRES" ${ARGN})
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "slicerun_validate_gltf(${name}): no file patterns")
  endif()
  add_test(NAME GltfValidator.${name}
           COMMAND ${SLICERUN_GLTF_VALIDATOR_SCRIPT} check ${SLICERUN_GLTF_VALIDATOR_DIR} ${ARG_UNPARSED_ARGUMENTS})
  set(fixtures gltf_validator ${ARG_REQUIRES})
  set_tests_properties(GltfValidator.${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}" SKIP_RETURN_CODE 77)
endfunction()
