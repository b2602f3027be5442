Dim xl, ws, r, c, rows, cols
Set xl = CreateObject("Fuzz.Stub")
rows = Tabelle.Count
cols = Tabelle.Count
For c = 1 To cols
  Tabelle.Note Tabelle.Title(c)
Next
For r = 1 To rows
  For c = 1 To cols
    Tabelle.Caption = Tabelle.Value(r, c) & xl.Child(1).Title(c)
  Next
Next
Tabelle.Scale = Tabelle.Add(2, 3) / 4
