# The platform on Windows: the same interfaces as on Linux, with the Win32
# calls behind them. What is plain C++ is shared with Linux.
add_library(platform STATIC
  port/Comm.cpp
  port/CtsReads.cpp
  app/Dialogs.cpp
  thread/Dispatcher.cpp
  app/SysUtils.cpp
  thread/TThread.cpp
  virtual_line/VirtualLine.cpp
  virtual_line/VirtualLineHeader.cpp
  virtual_line/VirtualLineRing.cpp
  virtual_line/VirtualLineWatcher.cpp
  win/DialogsWin32.cpp
  win/DispatcherWin32.cpp
  win/MappingGuardWin32.cpp
  win/MonotonicTimeWin32.cpp
  win/RealTimePriorityWin32.cpp
  win/SystemClockWin32.cpp
  win/TimingWin32.cpp
  win/VirtualLineFileWin32.cpp
  win/VirtualLineLocksWin32.cpp
  win/WinEinstellungen.cpp
  win/WineHost.cpp
  win/WinSerialPort.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/../Ordner.cmake)
linkwart_platform_ordner(platform)
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win)
find_package(Threads REQUIRED)
# A port reports its input as the level changes the decoder reads
# (protocol/uPegelwechsel.h), one type from the port up.
target_link_libraries(platform PUBLIC Threads::Threads winmm advapi32 protocol PRIVATE messages linkwart_options)
target_compile_features(platform PUBLIC cxx_std_17)
