# Macro recording on the real kernel: a uinput keyboard types while the key filter records.
tervane_add_vm_test(vm_macros test_vm_macros)
# The stand-in keyboard and the readers use libevdev directly.
target_link_libraries(test_vm_macros PRIVATE PkgConfig::EVDEV)
