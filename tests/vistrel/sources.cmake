# The QR scanner library: decoding pictures made with zxing-cpp's writer, and the scanner screen.
firna_test_suite(test_vistrel
    ${CMAKE_CURRENT_LIST_DIR}/ScannerTests.cpp
)
