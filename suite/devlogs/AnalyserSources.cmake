# The analysers and the day-log splitter: window-free sources that the program's library and
# the fuzz build (tests/devlogs/fuzz) both compile.
set(DEVLOGS_ANALYSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Ana.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinaryTraceReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CounterTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DayLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DistinctList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DOLM.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EBDS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ID003.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarkedTextTrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NV11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadAheadFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SCR.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmartHopper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmartPayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SSP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tavorino.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLineReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeStats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TraceText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UBA.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZLT.cpp
)
