# Loopback peers that play the services outside the program (HTTP on 127.0.0.1, port 0). Included by
# the tests and by the benchmarks, which may be built without the tests.
include_guard(GLOBAL)

add_library(lorimel_test_peers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpPeer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AIServicePeer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RelayPeer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HubPeer.cpp
)
target_include_directories(lorimel_test_peers PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(lorimel_test_peers PUBLIC Qt6::Core PRIVATE lorimel_warnings)
find_package(Qt6 6.4 REQUIRED COMPONENTS WebSockets)
target_link_libraries(lorimel_test_peers PRIVATE Qt6::WebSockets)

# The outside web pages of the online dictionary engines.
add_library(lorimel_web_peer STATIC ${CMAKE_CURRENT_LIST_DIR}/WebPagePeer.cpp)
target_include_directories(lorimel_web_peer PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(lorimel_web_peer PUBLIC lorimel_test_peers Qt6::Core PRIVATE lorimel_warnings)
# The HTTP peer compresses its gzip bombs with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(lorimel_test_peers PRIVATE ZLIB::ZLIB)
# The display peers: a private X server and a plain X11 text window that records what it is typed.
find_package(X11 REQUIRED COMPONENTS Xtst)
add_library(lorimel_test_x11 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProgramOnDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XTextWindow.cpp
)
target_include_directories(lorimel_test_x11 PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(lorimel_test_x11 PUBLIC Qt6::Core PRIVATE X11::X11 X11::Xtst lorimel_warnings)
