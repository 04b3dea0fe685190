# bench_startup: the real game started as a child process, headless and windowed (offscreen):
# time from the start of the process to the first frame of the play scene without the boot
# scene's one-second wait, and the peak memory (RSS) of start-up and of a whole level.
slicerun_benchmark(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp
                   LIBS nlohmann_json::nlohmann_json)
add_dependencies(bench_startup slicerun)
target_compile_definitions(bench_startup PRIVATE SLICERUN_GAME_BINARY="$<TARGET_FILE:slicerun>")
