# Every library the build links; the Debian packages behind them are in scripts/packages.txt.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg SvgWidgets Concurrent DBus Test)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-randr xcb-xfixes xcb-keysyms xcb-composite xcb-xinput xcb-damage xcb-render)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(CODECS REQUIRED IMPORTED_TARGET libwebp libavif libheif libjxl libjxl_threads exiv2 libjpeg)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-qt6)

# Only OpenCV core and imgproc are installed, so link the two libraries directly.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIB opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc REQUIRED)
add_library(korvane_opencv INTERFACE)
target_include_directories(korvane_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(korvane_opencv INTERFACE ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
# The in-process reference the image engine benchmark compares with.
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips)

# ASTC texture decoding (libastcenc-dev ships a CMake package, not a pkg-config file).
find_package(astcenc REQUIRED)
