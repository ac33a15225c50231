# The runtime search is portable code of the Windows layer: its tests build it here.
target_sources(unit_platform_win32_webview2_runtime_search_test
               PRIVATE ${CMAKE_SOURCE_DIR}/platform/win32/webview2/runtime_search.cpp)
target_sources(unit_platform_win32_webview2_request_routes_test
               PRIVATE ${CMAKE_SOURCE_DIR}/platform/win32/webview2/request_routes.cpp)
