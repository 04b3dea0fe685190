# bench_pictures: three levels by the bot headless with and without --screenshots, as child
# processes; the run with pictures against three times the run without.
slicerun_benchmark(bench_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pictures.cpp LIBS)
add_dependencies(bench_pictures slicerun)
target_compile_definitions(bench_pictures PRIVATE SLICERUN_GAME_BINARY="$<TARGET_FILE:slicerun>")
