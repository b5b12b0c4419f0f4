# The QR scanner library: decoding pictures made with zxing-cpp's writer, and the scanner screen.
firna_test_suite(test_vistrel
    ${CMAKE_CURRENT_LIST_DIR}/ScannerTests.cpp
)
# The library exports its own interface only: no symbol of the platform is defined in its dynamic
# symbol table.
add_test(NAME vistrel_exports COMMAND sh -c "nm -DC --defined-only \"$1\" | grep -E ' [A-Za-z] (core|ui|net|storage|render|ble|loc|media|picker)::' && exit 1; nm -DC --defined-only \"$1\" | grep -q 'CBVistrelVC::viewDidLoad'"
    sh $<TARGET_FILE:Vistrel>)
firna_test_labels(vistrel_exports program)
