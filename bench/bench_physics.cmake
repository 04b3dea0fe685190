# bench_physics: one physics step with 300 loose convex pieces and a running character controller
# (median and 99th percentile per step in the counters).
slicerun_benchmark(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_physics.cpp LIBS engine_physics)
