# The drawing half of the chart and data library: the device context on
# QPainter, pens, labels and cursors, axes, charts, track and bar charts, the
# circular histogram, curvature and the measurement results. Included at the
# end of data/CMakeLists.txt.
target_sources(torvex_data PRIVATE
  GdiTypes.h
  DC.h DC.cpp
  Line.h Line.cpp
  ChartLabel.h ChartLabel.cpp
  Cross.h Cross.cpp
  DrawUtils.h DrawUtils.cpp
  ColButton.h ColButton.cpp
  CategorySource.h
  AxisBase.h AxisBase.cpp
  Axis.h Axis.cpp AxisDraw.cpp
  AxisBinary.h AxisBinary.cpp
  Chart.h Chart.cpp
  TrackChart.h TrackChart.cpp
  QamDragger.h
  BarChart.h BarChart.cpp
  CircHist.h CircHist.cpp
  Curvature32.h Curvature32.cpp
  ScanRayResult.h ScanRayResult.cpp)
# Device.h of the image library gives the line raster codes; the string
# table gives the chart's title texts.
target_link_libraries(torvex_data PUBLIC torvex_imagelib torvex_strings Qt6::Gui Qt6::Widgets)
