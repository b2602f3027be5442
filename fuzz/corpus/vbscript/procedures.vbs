Sub Inc(n) : n = n + 1 : End Sub
Function Twice(ByVal v)
  Twice = v * 2
End Function
a = 1
Inc a
Call Inc(a)
Inc(a)
b = Twice((a))
Select Case b
Case 1, 2
  Tabelle.Note "low"
Case Else
  Tabelle.Note b
End Select
