# bench_level_frames: the bot plays seed 2's first twelve levels headless in this process; the
# worst frame after each level's first, against the 2 ms goal.
slicerun_benchmark(bench_level_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_level_frames.cpp
                   LIBS engine_core game engine_types engine_app engine_render engine_physics engine_input engine_audio engine_scene)
