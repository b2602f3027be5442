Option Explicit
Dim s, i
For i = 10 To 1 Step -2
  s = s & Mid("abcdef", i Mod 5 + 1, 2) & Chr(65 + i)
Next
If Tabelle.Flag(True, s) Then MsgBox s, vbYesNo, "t" Else s = Empty
While i < 3 : i = i + 1 : Wend
Tabelle.Caption = UCase(s) & Round(2.5) & CInt("7") & InStr(s, "b") & Replace(s, "a", "")
