x = 1
Tabelle.deleteLater
Err.deleteLater
Tabelle.objectName = "x"
Tabelle.Refresh
