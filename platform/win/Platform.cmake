# The platform on Windows: the same interfaces as on Linux, with the Win32
# calls behind them. What is plain C++ is shared with Linux.
add_library(platform STATIC
  Comm.cpp
  CtsReads.cpp
  Dialogs.cpp
  Dispatcher.cpp
  SysUtils.cpp
  TThread.cpp
  VirtualLine.cpp
  VirtualLineHeader.cpp
  VirtualLineRing.cpp
  VirtualLineWatcher.cpp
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
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/win)
find_package(Threads REQUIRED)
# A port reports its input as the level changes the decoder reads
# (protocol/uPegelwechsel.h), one type from the port up.
target_link_libraries(platform PUBLIC Threads::Threads winmm advapi32 protocol PRIVATE messages linkwart_options)
target_compile_features(platform PUBLIC cxx_std_17)
