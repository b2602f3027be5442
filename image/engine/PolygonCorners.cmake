# Corners and curvature peaks of polygons and the scan-ray edge search: they
# build on the chart and data library (curvature, edge search), so the image
# library links it; the chart and data library does not link the image
# library. Included at the end of image/engine/CMakeLists.txt.
target_sources(torvex_image PRIVATE
  PolygonCorners.h PolygonCorners.cpp
  ScanRayMeasure.h ScanRayMeasure.cpp)
target_link_libraries(torvex_image PUBLIC torvex_data torvex_imagelib)
