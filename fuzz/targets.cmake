# Fuzz targets: one per reader of outside input. Each has a seed corpus in corpus/<name>/.
set(HALVORA_FUZZ_TARGETS
    linebuffer
    devicefile
    libraryrecord
    movenote
    exportnames
    traininghistory
    practicefile
    sentsentences
    packagestats
    macosupdate
    scriptoutput
)
