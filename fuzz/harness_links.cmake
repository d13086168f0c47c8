# What a harness needs at its link beyond the program, the platform and the test support, for
# fuzz/CMakeLists.txt (the fuzzers) and tests/fuzz/CMakeLists.txt (their replays).
function(sfx_harness_links target harness)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE sfx_program sfx_platform sfx_test_support ZLIB::ZLIB)
  if(harness STREQUAL "extract_all_fuzz")
    # The walk's calls of ExtractMember(const Member*) go to the harness, which watches each
    # member's result.
    target_link_options(${target} PRIVATE -Wl,--wrap=_Z13ExtractMemberPK6Member)
  endif()
endfunction()
