# The windows' generated ui headers come from quillfen_ui; nothing to generate here.
set_target_properties(tst_taskCommands PROPERTIES AUTOUIC OFF)
