slicerun_benchmark(bench_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_runner_row.cpp
                   LIBS engine_core game engine_types engine_app engine_render engine_physics engine_input)
