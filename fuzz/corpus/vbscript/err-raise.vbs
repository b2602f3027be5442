On Error Resume Next
Err.Raise 5
Tabelle.Note Err.Number & Err.Description
