# wxWidgets through wx-config: one flag set for every unit, so base-only and GUI units agree.
find_program(WX_CONFIG wx-config REQUIRED)
execute_process(COMMAND ${WX_CONFIG} --cxxflags OUTPUT_VARIABLE WX_CXXFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base OUTPUT_VARIABLE WX_BASE_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs core,base OUTPUT_VARIABLE WX_CORE_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs net,base OUTPUT_VARIABLE WX_NET_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(WX_CXXFLAGS UNIX_COMMAND "${WX_CXXFLAGS}")
separate_arguments(WX_BASE_LIBS UNIX_COMMAND "${WX_BASE_LIBS}")
separate_arguments(WX_CORE_LIBS UNIX_COMMAND "${WX_CORE_LIBS}")
separate_arguments(WX_NET_LIBS UNIX_COMMAND "${WX_NET_LIBS}")

add_library(wx_base INTERFACE)
target_compile_options(wx_base INTERFACE ${WX_CXXFLAGS})
target_link_libraries(wx_base INTERFACE ${WX_BASE_LIBS})

# Tessivane's order server: wxSocketServer on the event loop.
add_library(wx_net INTERFACE)
target_compile_options(wx_net INTERFACE ${WX_CXXFLAGS})
target_link_libraries(wx_net INTERFACE ${WX_NET_LIBS})

add_library(wx_core INTERFACE)
target_compile_options(wx_core INTERFACE ${WX_CXXFLAGS})
target_link_libraries(wx_core INTERFACE ${WX_CORE_LIBS})

find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)
# The GTK beneath wxWidgets, for what the toolkit does not hand on: the bytes of the name the
# folder chooser chose, the X window of a window.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# The X server beneath GTK: Tessivane takes the window manager's close requests as they are read,
# and the window tests send them as a window manager does.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Tessivane's database and password hashes.
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
