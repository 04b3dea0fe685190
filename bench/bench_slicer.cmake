# bench_slicer: one cut through the centre of four meshes, the copy bandwidth and the bound it gives.
# SLICERUN_BENCH_VTK adds VTK's closed-surface clip of the same meshes beside it (needs libvtk9-dev;
# off by default so that ./test neither needs nor builds it).
option(SLICERUN_BENCH_VTK "Add VTK's closed-surface clip to bench_slicer" OFF)
slicerun_benchmark(bench_slicer SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_slicer.cpp LIBS slicing_cutter sample_meshes)
if(SLICERUN_BENCH_VTK)
  find_package(VTK REQUIRED COMPONENTS CommonCore CommonDataModel FiltersGeneral)
  target_sources(bench_slicer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bench_slicer_vtk.cpp)
  target_link_libraries(bench_slicer PRIVATE ${VTK_LIBRARIES})
  target_compile_definitions(bench_slicer PRIVATE SLICERUN_BENCH_VTK=1)
endif()
