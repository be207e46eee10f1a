# The window's generated ui header comes from quillfen_ui; nothing to generate here.
set_target_properties(tst_taskDialog PROPERTIES AUTOUIC OFF)
