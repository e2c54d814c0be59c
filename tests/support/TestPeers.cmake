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
