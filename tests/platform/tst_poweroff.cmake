# The power-off transport is the one platform piece that needs D-Bus, in a library of its own.
target_link_libraries(tst_poweroff PRIVATE quillfen_platform_dbus)
